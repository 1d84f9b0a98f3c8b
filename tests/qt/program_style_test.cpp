/*
 * Compares standard icons of the application's style, once the program style is in use, with those
 * of a separate Fusion style, by drawn pixels and by the sizes they offer.
 */
#include "platform/qt/program_style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyle>
#include <QStyleFactory>
#include <memory>

#include "test_application.h"

namespace vesk {
namespace {

// The menu bar's overflow arrow is read only when drawn, and then is Fusion's own.
TEST(ProgramStyleTest, TheOverflowArrowReadLaterIsFusionsOwn) {
    EnsureApplication();
    UseProgramStyle();
    // The factory hands over ownership, so the smart pointer must free this style; it is not set
    // on the application.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton,
          QStyle::SP_MessageBoxWarning}) {
        const QIcon ours = QApplication::style()->standardIcon(which);
        const QIcon theirs = fusion->standardIcon(which);
        for (const int size : {8, 16, 32}) {
            const QImage drawn = ours.pixmap(size, size).toImage();
            // Two null images compare equal, so without this check the comparison below could pass
            // with nothing drawn.
            ASSERT_FALSE(drawn.isNull()) << which << " at " << size;
            EXPECT_EQ(drawn, theirs.pixmap(size, size).toImage()) << which << " at " << size;
        }
        EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which;
    }
}

}  // namespace
}  // namespace vesk

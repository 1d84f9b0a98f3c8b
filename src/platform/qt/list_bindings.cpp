// Combo boxes and grids: controls that hold a list of texts.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/qt/control_binding.h"
#include "platform/qt/grid_view.h"
#include "platform/qt/window_view.h"

namespace vesk {

namespace {

// Carries text both ways between the model and an editable combo box: typing goes straight into
// the model, a pick from the list goes through the view as an event, and refresh() writes back
// only what changed.
struct ComboBinding : ControlBinding {
    ComboBinding(WindowView& view, const std::string& name, ComboBox& model, QComboBox* widget)
        : m(model), w(widget) {
        w->setEditable(true);
        // The list is the model's: what the analyst types is not added to it.
        w->setInsertPolicy(QComboBox::NoInsert);
        // textEdited comes only from the user's typing, not from setEditText. The shown copy is
        // updated too, so the next refresh() sees no difference in the text.
        QObject::connect(w->lineEdit(), &QLineEdit::textEdited, w, [this](const QString& s) {
            m.text = ToLatin1(s);
            if (shown.value) shown.value->text = m.text;
        });
        QObject::connect(w, &QComboBox::textActivated, w, [this, &view, name](const QString& s) {
            // The text is stored inside the event, just before the click, so the click handler
            // finds the chosen item in the model.
            view.raiseEvent([this, &view, name, s] {
                m.text = ToLatin1(s);
                view.window().click(name);
            });
        });
    }

    void refresh() override {
        const bool items = shown.differs(m, &ComboBox::items);
        if (items) {
            const QSignalBlocker block(w);
            w->clear();
            for (const auto& item : m.items) w->addItem(Latin1(item));
        }
        // Refilling the list also disturbs the edit field, so the text is checked after new items
        // even if the model's text stayed the same. Text that already matches is not rewritten,
        // which would move the cursor.
        if ((shown.differs(m, &ComboBox::text) || items) && w->currentText() != Latin1(m.text)) {
            const QSignalBlocker block(w);
            w->setEditText(Latin1(m.text));
        }
        if (shown.differs(m, &ComboBox::tip)) w->setToolTip(Latin1(m.tip));
        if (shown.differs(m, &ComboBox::enabled)) w->setEnabled(m.enabled);
        if (shown.differs(m, &ComboBox::visible)) w->setVisible(m.visible);
        shown.settle(m);
    }

    ComboBox& m;
    QComboBox* w;
    Shown<ComboBox> shown;
};

struct GridBinding : ControlBinding {
    GridBinding(Grid& model, GridView* widget) : m(model), w(widget) {}

    void refresh() override {
        // Runs on each refresh; only the tip and the visibility are compared here.
        w->refresh();
        if (!shown || shownTip != m.tip) w->setToolTip(Latin1(m.tip));
        if (!shown || shownVisible != m.visible) w->setVisible(m.visible);
        shown = true;
        shownTip = m.tip;
        shownVisible = m.visible;
    }

    Grid& m;
    GridView* w;
    bool shown = false;
    std::string shownTip;
    bool shownVisible = true;
};

}  // namespace

Bound BindCombo(WindowView& view, const std::string& name, ComboBox& m, QWidget* parent) {
    auto* w = new QComboBox(parent);
    return {w, std::make_unique<ComboBinding>(view, name, m, w)};
}

Bound BindGrid(WindowView& view, const std::string& name, Grid& m, QWidget* parent) {
    auto* w = new GridView(view, name, m, parent);
    return {w, std::make_unique<GridBinding>(m, w)};
}

}  // namespace vesk

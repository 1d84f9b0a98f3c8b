#pragma once

#include <QStringList>
#include <optional>
#include <string>

#include "platform/dialogs.h"
#include "platform/platform_map.h"

namespace vesk {

class QtDialogs : public Dialogs {
public:
    // The map places the system's folders on this host; it must outlive the dialogs.
    explicit QtDialogs(const PlatformMap& map) : map_(map) {}

    Answer msgBox(const std::string& prompt, Buttons buttons, const std::string& title,
                  Icon icon) override;
    // Names match the patterns whatever their letter case.
    std::optional<std::string> openFile(const std::string& filter,
                                        const std::string& initialFolder) override;

    // "Description|pattern[|Description|pattern...]" as Qt name filters; patterns are
    // separated by ';' on the system side.
    static QStringList NameFilters(const std::string& filter);

private:
    const PlatformMap& map_;
};

}  // namespace vesk

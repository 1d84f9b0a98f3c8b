#pragma once

#include <array>
#include <string>

#include "platform/window.h"

namespace vesk {

// The configuration editor: one field per configuration line.
class FrmEditCfg : public Window {
public:
    FrmEditCfg();

    std::array<TextBox, 26> Text1;  // lines 1..25 but 11
    std::array<Label, 26> Label1;
    ComboBox Combo1_11;              // line 11
    std::array<Button, 2> Command1;  // Update/Save, Cancel
    bool cfgloaded = false;
    // The fields as they loaded: Update/Save writes only what differs from them.
    std::array<std::string, 26> loadedFields;
    // A new cruise set up here takes effect with Update/Save only: the cruise the
    // question compares with, and the local data folder to make then (empty: none).
    std::string cruisePrefix;
    std::string newLocalDataPath;

    // The text of configuration line n as the editor holds it.
    std::string& field(int n) { return n == 11 ? Combo1_11.text : Text1[n].text; }

    static const char* const labels[26];

protected:
    void design() override;
};

}  // namespace vesk

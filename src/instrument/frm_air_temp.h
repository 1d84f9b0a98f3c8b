#pragma once

#include <array>
#include <memory>

#include "platform/serial_port.h"
#include "platform/window.h"

namespace vesk {

// The air temperature at the end of a run, read from the thermometer or typed.
class FrmAirTemp : public Window {
public:
    FrmAirTemp();

    Label Label1;
    TextBox Text1;
    std::array<Button, 2> Command1;  // OK, Update

    // The station run form's own thermometer port (COM2), made on its first read.
    std::unique_ptr<SerialPort> runFormPort;

protected:
    void design() override;
};

}  // namespace vesk

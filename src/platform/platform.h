#pragma once

#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/file_system.h"
#include "platform/printer.h"
#include "platform/serial_port.h"

namespace vesk {

struct Version {
    int major = 0, minor = 0, revision = 0;
};

// Everything the system reaches outside itself.
class Platform {
public:
    virtual ~Platform() = default;

    virtual FileSystem& fileSystem() = 0;
    virtual Clock& clock() = 0;
    virtual Dialogs& dialogs() = 0;
    virtual Printer& printer() = 0;
    virtual std::unique_ptr<SerialPort> createSerialPort() = 0;
    virtual Version version() = 0;
    // The program ends once the running handler returns.
    virtual void endProgram() = 0;
    // Something the analyst need not act on but a technician may want to know
    // (a port setting the device refused); the run goes on.
    virtual void warn(const std::string& text);
};

}  // namespace vesk

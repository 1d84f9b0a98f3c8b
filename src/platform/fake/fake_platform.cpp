/*
 * Wires the parts together: the fault layer sits over the real disk, the serial bus runs on the
 * platform's virtual clock, and both instruments are registered on the bus by port number.
 */
#include "platform/fake/fake_platform.h"

namespace vesk {

FakePlatform::FakePlatform(const std::string& root)
    : map(root),
      fs(map),
      faults(fs, map),
      fakeClock(DateTime{2026, 12, 21, 9, 0, 0, 0}),
      bus(fakeClock),
      portasal(std::make_shared<PortasalDevice>()),
      thermometer(std::make_shared<ThermometerDevice>()) {
    bus.devices[portasalPort] = portasal;
    bus.devices[thermometerPort] = thermometer;
}

std::unique_ptr<SerialPort> FakePlatform::createSerialPort() {
    return std::make_unique<FakeSerialPort>(bus);
}

void FakePlatform::movePortasal(int port) {
    // Erased before the insert, so a move to the same port keeps the instrument.
    bus.devices.erase(portasalPort);
    portasalPort = port;
    bus.devices[port] = portasal;
}

void FakePlatform::moveThermometer(int port) {
    bus.devices.erase(thermometerPort);
    thermometerPort = port;
    bus.devices[port] = thermometer;
}

}  // namespace vesk

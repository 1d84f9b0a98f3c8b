#pragma once

#include <optional>
#include <string>

#include "platform/serial_port.h"

namespace vesk {

struct Vesk;

// The Portasal's line: 9600 baud, even parity, 7 data bits, 1 stop bit, XON/XOFF, DTR, RTS.
SerialSettings PortasalSettings();

void OpenPortasalPort(Vesk& v);
void SendModeQuery(Vesk& v);
// The receive event of the Portasal's port.
void PortasalOnComm(Vesk& v, CommEvent event);
// The replies as the line delivers them, in pieces or not. The batch to handle once it is
// complete (it holds its LF, `keep` characters, or a character after a comma and no CR at
// its end); a beginning waits in `held` for the rest until the next query. The bytes that
// follow a batch completed before its LF are the rest of that reply, dropped up to the LF
// (`cut`). A knob report split right after its code is judged as one without a line end.
std::optional<std::string> FrameReply(std::string& held, bool& cut, const std::string& arrived,
                                      size_t keep);
void ParsePortasalReply(Vesk& v, const std::string& reply);
// The number a knob report's tail reads as; nothing when it is not a number.
std::optional<double> KnobCode(const std::string& tail);
// The operator has flushed the cell with the knob at STDBY: what comes next.
void ChooseStepAfterFlush(Vesk& v);
// Asks for the bath temperature while `temperature` reads below 15. False when the analyst
// gave up on a silent sensor.
bool ReadBathTemperature(Vesk& v, std::string& temperature);
// Sends the query box's text followed by CR, opening again a port the run lost; the comm
// lamp shows what the link is.
void SendQueryBox(Vesk& v);

}  // namespace vesk

#include "instrument/portasal_link.h"

#include <cctype>

#include "core/lenient_number.h"
#include "core/picture_format.h"
#include "core/vb_strings.h"
#include "core/vesk.h"
#include "measure/reading_cycle.h"

namespace vesk {

namespace {

constexpr const char* kCrLf = "\r\n";

// Passes of one second each before the analyst is asked about a silent bath sensor.
constexpr int kBathTries = 10;

// Queries in a row that got no answer before the instrument counts as silent: a healthy
// link answers each one within a tick.
constexpr int kSilentAfter = 3;

constexpr const char* kLinkDownStatus =
    "The Portasal does not answer: check its cable and power.\r\n"
    "The run goes on by itself when it answers again.";

SerialPort& Port(Vesk& v) {
    return *v.frmVeskAquire.MSComm1;
}

void SetFunctionLamp(Vesk& v, Color c, const char* caption) {
    v.frmVeskAquire.Shape1[1].fill = c;
    if (caption) v.frmVeskAquire.Label2[1].caption = caption;
}

// The comm lamp and its caption say what the link is; while it is down the knob position
// is not known and the status box says what to do.
void ShowLink(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    // Before a run, or after an open that failed, the lamp says what the open said.
    if (!s.portConnected) return;
    const bool open = Port(v).isOpen();
    const bool down = !open || s.unansweredQueries > kSilentAfter;
    aq.Shape1[0].fill = down ? colors::red : colors::green;
    aq.Label2[0].caption = !open ? "Disconnected" : down ? "No reply" : "Connected";
    if (down == s.linkDown) return;
    s.linkDown = down;
    if (down) {
        SetFunctionLamp(v, colors::lightGrey, "Function");
        s.statusBeforeLinkDown = aq.Text4[1].text;
        aq.Text4[1].text = kLinkDownStatus;
    } else if (aq.Text4[1].text == kLinkDownStatus) {
        aq.Text4[1].text = s.statusBeforeLinkDown;
    }
}

// A port lost during the run is opened again at every try, so the run goes on as soon as
// the cable is back. An open that failed at the start of the run is not retried.
bool PortReady(Vesk& v) {
    SerialPort& port = Port(v);
    if (port.isOpen()) return true;
    if (!v.state.portConnected) return false;
    std::string unapplied;
    if (port.open(PortasalSettings(), unapplied)) v.state.unansweredQueries = 0;
    return port.isOpen();
}

// A batch the parser can judge: it has its line end, the characters that count, or a code
// after its comma (unless a CR says the line end is on its way: the knob code is read back
// from the end of the reply).
bool Complete(const std::string& batch, size_t keep) {
    if (batch.find('\n') != std::string::npos || batch.size() >= keep) return true;
    const size_t comma = batch.find(',');
    return comma != std::string::npos && comma + 1 < batch.size() && batch.back() != '\r';
}

void Send(Vesk& v, const std::string& bytes) {
    // A new exchange: a reply the instrument never finished would only spoil the next one.
    v.state.heldReply.clear();
    v.state.replyCut = false;
    if (PortReady(v) && Port(v).write(bytes))
        v.state.unansweredQueries = static_cast<int16_t>(v.state.unansweredQueries + 1);
    ShowLink(v);
}

void Answered(Vesk& v) {
    v.state.unansweredQueries = 0;
    ShowLink(v);
}

}  // namespace

SerialSettings PortasalSettings() {
    SerialSettings s;
    s.baud = 9600;
    s.parity = Parity::Even;
    s.dataBits = 7;
    s.stopBits = 1;
    s.xonXoff = true;
    s.dtr = true;
    s.rts = true;
    return s;
}

void OpenPortasalPort(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    SerialPort& port = Port(v);
    if (port.isOpen()) port.close();
    // A line that rounds below 1 names no port; port 1 is the instrument's usual place.
    const double configured = Val(v.state.cfgLines[23]);
    const int number =
        configured > 0 && ToInt16Round(configured) >= 1 ? ToInt16Round(configured) : 1;
    std::string unapplied;
    if (port.setPortNumber(number) && port.open(PortasalSettings(), unapplied)) {
        aq.Shape1[0].fill = colors::green;
        aq.Label2[0].caption = "Connected";
        v.state.portConnected = true;
        v.state.unansweredQueries = 0;
        ShowLink(v);
        // A pseudo-terminal keeps 8N1 whatever is asked; the bytes flow all the same, so the
        // run goes on and only a technician is told.
        if (!unapplied.empty())
            v.platform.warn("COM" + std::to_string(number) + " kept its own " + unapplied);
        return;
    }
    v.MsgBox(
        "Unable to connect with comm port, please check com port settings in device manager & "
        "cfg");
    v.state.portConnected = false;
    aq.Label2[0].caption = "COM ERROR!";
    // A lamp left green from an earlier run would say the port is connected.
    aq.Shape1[0].fill = colors::red;
}

void SendQueryBox(Vesk& v) {
    Send(v, v.frmVeskAquire.Text4[0].text + "\r");
}

void SendModeQuery(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    aq.Text4[0].text = "M?\r";
    if (!v.state.portConnected) return;
    Send(v, aq.Text4[0].text);
}

void PortasalOnComm(Vesk& v, CommEvent event) {
    v.clock().doEvents();
    FrmVeskAquire& aq = v.frmVeskAquire;
    SerialPort& port = Port(v);
    if (!port.isOpen()) {
        // The event of a port that closed itself: the device went away.
        ShowLink(v);
        return;
    }
    if (event != CommEvent::Receive) {
        port.discardInput();
        return;
    }
    const bool bath = aq.Command1.caption == "BATH_T";
    const size_t keep = bath ? 6 : 8;
    const std::string arrived = port.readAll();
    if (!arrived.empty()) Answered(v);
    const std::optional<std::string> reply =
        FrameReply(v.state.heldReply, v.state.replyCut, arrived, keep);
    if (!reply) {
        // The beginning of a reply is shown as it came; the rest is still on its way.
        if (!v.state.heldReply.empty()) {
            aq.lastReply = Left(v.state.heldReply, static_cast<int>(keep));
            aq.Text1.text = aq.lastReply;
        }
        return;
    }
    const std::string& batch = *reply;
    aq.lastReply = Left(batch, static_cast<int>(keep));
    aq.Text1.text = aq.lastReply;
    port.discardInput();
    if (bath)
        v.state.bathTemp = Trim(aq.lastReply);
    else
        ParsePortasalReply(v, aq.lastReply);
}

std::optional<std::string> FrameReply(std::string& held, bool& cut, const std::string& arrived,
                                      size_t keep) {
    std::string data = arrived;
    if (cut) {
        const size_t lineEnd = data.find('\n');
        if (lineEnd == std::string::npos) return std::nullopt;
        data.erase(0, lineEnd + 1);
        cut = false;
        if (data.empty()) return std::nullopt;
    }
    data = held + data;
    held.clear();
    if (!data.empty() && !Complete(data, keep)) {
        held = data;
        return std::nullopt;
    }
    cut = !data.empty() && data.back() != '\n';
    return data;
}

std::optional<double> KnobCode(const std::string& tail) {
    size_t begin = 0, end = tail.size();
    auto blank = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
    while (begin < end && blank(tail[begin])) ++begin;
    while (end > begin && blank(tail[end - 1])) --end;
    std::string number;
    for (size_t i = begin; i < end; ++i) {
        const char c = tail[i];
        const bool betweenDigits = c == ',' && i > begin && i + 1 < end &&
                                   std::isdigit(static_cast<unsigned char>(tail[i - 1])) &&
                                   std::isdigit(static_cast<unsigned char>(tail[i + 1]));
        if (!betweenDigits) number += c;
    }
    if (number.empty()) return std::nullopt;
    size_t i = 0;
    if (number[i] == '+' || number[i] == '-') ++i;
    bool digits = false, point = false;
    for (; i < number.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(number[i])))
            digits = true;
        else if (number[i] == '.' && !point)
            point = true;
        else
            return std::nullopt;
    }
    if (!digits) return std::nullopt;
    return Val(number);
}

void ParsePortasalReply(Vesk& v, const std::string& reply) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    const std::string& caption = aq.Command1.caption;

    const size_t comma = reply.find(',');
    if (comma == std::string::npos) {
        if (reply.size() == 8 && Contains(reply, ".") && Val(reply) < 1.15) AddReading(v, reply);
        return;
    }

    // The lamp blinks against what it showed before this report, or a "1,1" would turn it
    // green and the blink straight back to red, report after report.
    const Color shown = aq.Shape1[1].fill;
    if (Contains(reply, "1,1")) {
        SetFunctionLamp(v, colors::green, "READ");
        s.knobAtRead = true;
    } else if (Contains(reply, "1,2")) {
        s.knobAtRead = false;
        SetFunctionLamp(v, colors::red, nullptr);
    }

    const std::optional<double> code = KnobCode(Right(reply, static_cast<int>(comma) + 2));
    if (caption != "STDBY+FLUSH" && caption != "BATH_T") {
        if (code == 1.0 && !s.knobAtRead) {
            aq.Text4[0].text = "R?";
            s.knobAtRead = true;
            SetFunctionLamp(v, colors::green, "READ");
        } else if (code == 2.0) {
            s.knobAtRead = false;
            SetFunctionLamp(v, colors::red, "STDBY");
        } else if (code == 4.0) {
            s.knobAtRead = false;
            SetFunctionLamp(v, colors::blue, "ZERO");
        } else if (Left(caption, 7) == "READING" || (Left(caption, 4) == "LOAD" && s.knobAtRead)) {
            aq.Text4[0].text = "R?";
        }
        return;
    }
    if (caption != "STDBY+FLUSH") return;
    if (Contains(reply, ",1")) {
        aq.Text4[1].text = "Set the FUNCTION to STDBY!";
        Color& lamp = aq.Shape1[1].fill;
        if (shown == colors::green)
            lamp = colors::red;
        else if (shown == colors::red)
            lamp = colors::green;
    } else if (Contains(reply, ",2")) {
        ChooseStepAfterFlush(v);
    }
}

void ChooseStepAfterFlush(Vesk& v) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    RunState& s = v.state;
    std::string& caption = aq.Command1.caption;
    if (s.whatsNext == "END SUB" || s.whatsNext == "NEXT STA") {
        caption = "NEXT STA";
        return;
    }
    aq.Text4[1].text = "READ" + Str(s.grabCount + 1) + ": Flush cell, set FUNCTION to READ" +
                       kCrLf + "when stable, hit <spacebar>";
    if (s.grabCount > 0) {
        caption = "NEXT READ";
        if (s.grabCount == 2)
            aq.Text4[1].back = colors::yellow;
        else if (s.grabCount == 3)
            aq.Text4[1].back = colors::magenta;
        else if (s.grabCount > 3)
            aq.Text4[1].back = colors::red;
        ResetForNextRead(v);
    } else if (s.whatsNext == "SAMPLE" && s.dataRow > 1) {
        caption = "LOAD SAMPLE";
        aq.Text4[1].back = colors::cyan;
        aq.Text4[1].text = std::string("Load Sample, flush cell, set FUNCTION") + kCrLf +
                           "to READ, when stable, hit <spacebar>";
        if (s.sampleIndex == s.baseSampleCount) {
            caption = "NEXT STA";
            s.whatsNext = "NEXT STA";
            aq.Option1.select(4);
        } else {
            aq.Option1.select(3);
        }
    } else if (s.whatsNext == "SAMPLE" && s.dataRow == 1 && s.stationPromptPending) {
        caption = "LOAD STATION";
    } else if (Left(s.whatsNext, 5) == "PLIMO") {
        caption = "LOAD PLIMO";
        aq.Text4[1].text = std::string("Load Plimo, flush cell, set FUNCTION") + kCrLf +
                           "to READ, when stable, hit <spacebar>";
    } else if (Left(s.whatsNext, 5) == "IAPSO") {
        caption = "LOAD IAPSO";
        aq.Text4[1].text = std::string("Load IAPSO, flush cell, set FUNCTION") + kCrLf +
                           "to READ, when stable, hit <spacebar>";
    } else {
        caption = "LOAD SAMPLE";
    }
}

bool ReadBathTemperature(Vesk& v, std::string& temperature) {
    FrmVeskAquire& aq = v.frmVeskAquire;
    SerialPort& port = Port(v);
    int tries = 0;
    while (Val(temperature) < 15) {
        // The instrument was asked once a second without end; now the analyst decides
        // after a while, and a Cancel accepts the sample with what was received.
        if (tries == kBathTries) {
            const Answer a = v.MsgBox(
                "The Portasal has not reported a bath temperature (15 or more) after " +
                    std::to_string(kBathTries) + " tries; it last sent \"" + temperature +
                    "\". Check the instrument and its cable, then Retry, or Cancel to accept the "
                    "sample without a bath temperature.",
                Buttons::RetryCancel, "No bath temperature", Icon::Exclamation);
            if (a != Answer::Retry) return false;
            tries = 0;
        }
        ++tries;
        Send(v, "T?\r");
        aq.Text4[0].text = "T?";
        v.clock().sleep(1000);
        const std::string batch = port.readAll();
        if (!batch.empty()) Answered(v);
        aq.lastReply = Left(batch, 6);
        temperature = Trim(aq.lastReply);
    }
    return true;
}

}  // namespace vesk

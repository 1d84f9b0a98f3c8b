/*
 * Checks the simulated instruments byte by byte: PortasalModel, which answers M?, R? and T? for
 * knob, ratio and bath, and ThermometerModel, which answers D. Bytes go in through feed, which
 * holds an unfinished command until its carriage return arrives and returns one string per reply.
 * Time is a number of milliseconds passed in by the caller, so settling is tested without waiting.
 * The ratio field is the true value, while reportedRatio and R? lag behind it after load; noise is
 * added to the R? reply from a seeded sequence.
 */
#include "portasal_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace vesk::sim {
namespace {

using Replies = std::vector<std::string>;

// The ratio in a reply, checking the reply's form on the way.
double RatioOf(const std::string& reply) {
    // One digit, a point, five decimals and CR LF make nine bytes, as in "0.99313\r\n". A negative
    // ratio, or one of ten or more, would fail here.
    EXPECT_EQ(reply.size(), 9u) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n") << reply;
    char* end = nullptr;
    const double value = std::strtod(reply.c_str(), &end);
    // strtod stops at the first character that is not part of the number, so whatever remains must
    // be exactly the line ending.
    EXPECT_EQ(std::string(end), "\r\n") << reply;
    return value;
}

double AskRatio(PortasalModel& m, int64_t nowMs) {
    const Replies r = m.feed("R?\r", nowMs);
    EXPECT_EQ(r.size(), 1u);
    // NAN fails the comparisons that callers make with it, so a missing reply shows up as a test
    // failure rather than as a read past an empty list.
    return r.empty() ? NAN : RatioOf(r[0]);
}

TEST(PortasalModel, AnswersTheKnobPosition) {
    struct Case {
        Knob knob;
        const char* reply;
    };
    const Case cases[] = {
        {Knob::Read, "1,1\r\n"}, {Knob::Stdby, "1,2\r\n"}, {Knob::Zero, "1,4\r\n"}};
    for (const Case& c : cases) {
        PortasalModel m;
        m.knob = c.knob;
        EXPECT_EQ(m.feed("M?\r"), Replies{c.reply}) << KnobName(c.knob);
    }
    // A new model starts in standby, which is why later tests expect "1,2" without setting the
    // knob.
    EXPECT_EQ(PortasalModel().knob, Knob::Stdby);
}

TEST(PortasalModel, AnswersRatioAndBathInEveryKnobPosition) {
    for (Knob k : {Knob::Read, Knob::Stdby, Knob::Zero}) {
        PortasalModel m;
        m.knob = k;
        m.ratio = 0.99313;
        m.bathTemp = 24.001;
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(m.feed("R?\rT?\r"), (Replies{"0.99313\r\n", "24.001\r\n"})) << KnobName(k);
    }
}

TEST(PortasalModel, RoundsTheRatioToFiveDecimals) {
    struct Case {
        double ratio;
        const char* reply;
    };
    // Values just below and just above the half step go down and up: 0.993134 gives 0.99313 and
    // 0.993136 gives 0.99314. None lies exactly on the half, where binary representation would
    // decide. 0.999996 carries through to the digit before the point.
    const Case cases[] = {
        {0.99313, "0.99313\r\n"},  {1.0, "1.00000\r\n"},       {0.993134, "0.99313\r\n"},
        {0.993136, "0.99314\r\n"}, {0.999996, "1.00000\r\n"},  {1.14999, "1.14999\r\n"},
        {0.5, "0.50000\r\n"},      {2.0000049, "2.00000\r\n"},
    };
    for (const Case& c : cases) {
        PortasalModel m;
        m.ratio = c.ratio;
        EXPECT_EQ(m.feed("R?\r"), Replies{c.reply}) << c.ratio;
    }
}

TEST(PortasalModel, RoundsTheBathToThreeDecimals) {
    struct Case {
        double bath;
        const char* reply;
    };
    // The width is not fixed: 9.5 is sent as "9.500" without padding, and a minus sign adds a
    // character.
    const Case cases[] = {
        {24.0, "24.000\r\n"},    {24.001, "24.001\r\n"}, {24.0016, "24.002\r\n"},
        {18.0004, "18.000\r\n"}, {9.5, "9.500\r\n"},     {-1.25, "-1.250\r\n"},
    };
    for (const Case& c : cases) {
        PortasalModel m;
        m.bathTemp = c.bath;
        EXPECT_EQ(m.feed("T?\r"), Replies{c.reply}) << c.bath;
    }
}

TEST(PortasalModel, SplitsCommandsOnCarriageReturns) {
    struct Case {
        const char* bytes;
        Replies replies;
    };
    // Commands must match whole and in capitals, so "R?x" and "m?" get no reply at all, not an
    // error text. An unknown command does not disturb the one after it, and a line feed after the
    // carriage return adds no reply.
    const Case cases[] = {
        {"M?\r\r", {"1,2\r\n"}},  // the system's M? CR CR: the empty command is ignored
        {"\r", {}},
        {"\r\r\r", {}},
        {"M?\r\n", {"1,2\r\n"}},
        {"M?", {}},  // not complete without its CR
        {"X?\r", {}},
        {"m?\r", {}},
        {"R?x\r", {}},
        {"X?\rM?\r", {"1,2\r\n"}},
        {"M?\rR?\rT?\r", {"1,2\r\n", "0.99313\r\n", "24.000\r\n"}},
    };
    for (const Case& c : cases) {
        PortasalModel m;
        EXPECT_EQ(m.feed(c.bytes), c.replies) << c.bytes;
    }
}

TEST(PortasalModel, JoinsAQuerySplitOverSeveralWrites) {
    PortasalModel m;
    EXPECT_EQ(m.feed("R"), Replies{});
    EXPECT_EQ(m.feed("?"), Replies{});
    // This write ends one command and begins the next: R? is answered at once, and the M waits for
    // the rest.
    EXPECT_EQ(m.feed("\rM"), Replies{"0.99313\r\n"});
    EXPECT_EQ(m.feed("?\r"), Replies{"1,2\r\n"});
}

TEST(PortasalModel, SilentAnswersNothingAndForgetsWhatItHeard) {
    PortasalModel m;
    m.silent = true;
    EXPECT_EQ(m.feed("M?\rR?\rT?\r"), Replies{});
    // answer takes a command without its carriage return and returns an empty string when there is
    // nothing to send.
    EXPECT_EQ(m.answer("M?"), "");
    m.silent = false;
    // One reply, not four: the queries heard during the silence were dropped rather than queued.
    EXPECT_EQ(m.feed("T?\r"), Replies{"24.000\r\n"});
}

TEST(PortasalModel, GarbageReplacesEveryAnswer) {
    PortasalModel m;
    m.garbage = "#@!";
    // The text goes out as it stands, without a line ending, and even the unknown command X gets
    // it. An empty command still gets nothing.
    EXPECT_EQ(m.feed("M?\rR?\rT?\rX\r"), (Replies{"#@!", "#@!", "#@!", "#@!"}));
    EXPECT_EQ(m.feed("\r"), Replies{});
    m.silent = true;  // nothing at all beats garbage
    EXPECT_EQ(m.feed("M?\r"), Replies{});
    m.silent = false;
    m.garbage.clear();
    EXPECT_EQ(m.feed("M?\r"), Replies{"1,2\r\n"});
}

TEST(PortasalModel, SettingTheRatioIsInstant) {
    PortasalModel m;
    EXPECT_EQ(m.feed("R?\r", 1000), Replies{"0.99313\r\n"});
    m.ratio = 1.00001;
    // Asked at the same millisecond as before, so no time passes in which the reading could drift.
    // Assigning ratio makes it jump; load makes it settle.
    EXPECT_EQ(m.feed("R?\r", 1000), Replies{"1.00001\r\n"});
}

struct Load {
    double from;
    double to;
};

class PortasalModelSettling : public ::testing::TestWithParam<Load> {};

TEST_P(PortasalModelSettling, FollowsNewWaterExponentially) {
    const Load c = GetParam();
    PortasalModel m;
    m.ratio = c.from;
    m.load(c.to, 5000);
    // The field holds the new water at once; it is the reported value that lags.
    EXPECT_DOUBLE_EQ(m.ratio, c.to);
    // Rounding to five decimals can be off by 0.5e-5, and the tolerance leaves a little room above
    // that.
    EXPECT_NEAR(AskRatio(m, 5000), c.from, 0.6e-5);
    // With a time constant of 20 s, 50 ms covers 1 - exp(-0.0025), about 0.25% of the way, which
    // is under the 0.3% allowed.
    EXPECT_NEAR(AskRatio(m, 5050), c.from, std::abs(c.to - c.from) * 0.003 + 0.6e-5);

    // One time constant gets 63% of the way; ten leave nothing to see.
    const double oneTau = c.to + (c.from - c.to) * std::exp(-1.0);
    // 25000 is 20 s after the load. Going from 0.99313 to 1.00001, the reading is then 1.00001 -
    // 0.00688 * 0.3679, about 0.99748.
    EXPECT_NEAR(m.reportedRatio(25000), oneTau, 1e-12);
    EXPECT_NEAR(AskRatio(m, 25000), oneTau, 0.6e-5);
    // exp(-10) is about 4.5e-5, so the widest load, 0.2, is still 0.9e-5 short, just inside this
    // limit. A wider load in the list below would need a looser one. The reply adds its own
    // rounding, hence 1.5e-5 there.
    EXPECT_NEAR(m.reportedRatio(205000), c.to, 1e-5);
    EXPECT_NEAR(AskRatio(m, 205000), c.to, 1.5e-5);

    const double direction = c.to > c.from ? 1 : -1;
    double last = m.reportedRatio(5000);
    double lastReply = AskRatio(m, 5000);
    for (int64_t t = 5500; t <= 205000; t += 500) {
        const double now = m.reportedRatio(t);
        const double reply = AskRatio(m, t);
        // The exact value must move at each step, while the rounded reply may repeat near the end,
        // so the next check allows equality. Multiplying by direction lets one comparison serve
        // rising and falling loads.
        ASSERT_GT((now - last) * direction, 0) << t;
        ASSERT_GE((reply - lastReply) * direction, 0) << t;
        last = now;
        lastReply = reply;
    }
}

INSTANTIATE_TEST_SUITE_P(UpAndDown, PortasalModelSettling,
                         ::testing::Values(Load{0.99313, 1.00001}, Load{1.00001, 0.85012},
                                           Load{0.85, 1.05}));

TEST(PortasalModel, SettlesAtItsOwnTimeConstant) {
    PortasalModel m;
    m.settleSeconds = 5;
    m.ratio = 0.9;
    m.load(1.0, 0);
    // Five seconds is one time constant here: 1.0 - 0.1 * 0.3679 is about 0.96321.
    EXPECT_NEAR(m.reportedRatio(5000), 1.0 - 0.1 * std::exp(-1.0), 1e-12);
    m.settleSeconds = 0;
    // Zero means no lag: one millisecond after the load the target is already shown.
    EXPECT_DOUBLE_EQ(m.reportedRatio(1), 1.0);
}

TEST(PortasalModel, WaterLoadedWhileSettlingStartsFromTheReading) {
    PortasalModel m;
    m.ratio = 0.9;
    m.load(1.0, 0);
    const double shown = m.reportedRatio(20000);
    m.load(0.95, 20000);
    // The second load starts from the value on display, about 0.96321, not from 0.9 or from the
    // 1.0 it was heading for, so the reading has no jump. One time constant later it is about
    // 0.95486.
    EXPECT_DOUBLE_EQ(m.reportedRatio(20000), shown);
    EXPECT_NEAR(m.reportedRatio(40000), 0.95 + (shown - 0.95) * std::exp(-1.0), 1e-12);
}

TEST(PortasalModel, SettingTheRatioEndsTheSettling) {
    PortasalModel m;
    m.load(1.00001, 0);
    // One second into the settling: 1.00001 - 0.00688 * exp(-0.05) is about 0.993466, which is
    // sent as 0.99347.
    EXPECT_EQ(m.feed("R?\r", 1000), Replies{"0.99347\r\n"});
    m.ratio = 0.85;
    EXPECT_EQ(m.feed("R?\r", 1000), Replies{"0.85000\r\n"});
    // A second later the value is unchanged, so the earlier load no longer pulls on it.
    EXPECT_EQ(m.feed("R?\r", 2000), Replies{"0.85000\r\n"});
}

TEST(PortasalModel, WithoutATimeItAnswersAtTheLastTimeItHeard) {
    PortasalModel m;
    m.ratio = 0.9;
    m.load(1.0, 0);
    const Replies at = m.feed("R?\r", 20000);
    EXPECT_EQ(m.lastTime(), 20000);
    EXPECT_EQ(m.feed("R?\r"), at);
    EXPECT_EQ(m.answer("R?"), at[0]);
    // Twenty time constants after the load the remainder is about 2e-10, far below the last digit
    // sent.
    EXPECT_EQ(m.feed("R?\r", 400000), Replies{"1.00000\r\n"});
}

TEST(PortasalModel, LoadingAfterAWhileSettlesFromTheLoad) {
    PortasalModel m;
    EXPECT_EQ(m.feed("R?\r", 600000), Replies{"0.99313\r\n"});
    m.load(1.0, 600000);
    // No time is given, so this asks at 600000, the very moment of the load, and still gets the
    // old value. Settling counted from zero would already have finished.
    EXPECT_EQ(m.feed("R?\r"), Replies{"0.99313\r\n"});
    EXPECT_NEAR(m.reportedRatio(620000), 1.0 - 0.00687 * std::exp(-1.0), 1e-12);
}

class PortasalModelNoise : public ::testing::TestWithParam<double> {};

TEST_P(PortasalModelNoise, IsGaussianAroundTheReading) {
    const double sd = GetParam();
    PortasalModel m;
    m.ratio = 0.99313;
    m.noise = sd;
    // The fixed seed gives the same 2000 draws on each run, so the statistical limits below cannot
    // fail by chance now and then.
    m.seed(20261221);
    const int n = 2000;
    double sum = 0;
    double sumSquares = 0;
    int within1 = 0;
    for (int i = 0; i < n; ++i) {
        const double d = AskRatio(m, i * 100) - 0.99313;
        sum += d;
        sumSquares += d * d;
        if (std::abs(d) < sd) ++within1;
    }
    const double mean = sum / n;
    const double measured = std::sqrt(sumSquares / n - mean * mean);
    // The mean of n draws scatters by sd / sqrt(n); four times that is about 0.9e-5 for a width of
    // 0.0001.
    EXPECT_NEAR(mean, 0, 4 * sd / std::sqrt(n));
    EXPECT_NEAR(measured, sd, 0.1 * sd);
    // A normal distribution has 68% within one standard deviation.
    EXPECT_NEAR(within1 / static_cast<double>(n), 0.683, 0.04);
}

// Both widths are well above the 0.00001 step of the reply, ten and thirty times, so rounding
// hardly distorts the measured spread.
INSTANTIATE_TEST_SUITE_P(Widths, PortasalModelNoise, ::testing::Values(0.0001, 0.0003));

// Builds a new model on each call, so two calls share no state and equal results come from the
// seed alone. The noise is five steps of the last digit, enough to show in the replies.
Replies Noisy(uint64_t seed, int count) {
    PortasalModel m;
    m.noise = 0.00005;
    m.seed(seed);
    Replies all;
    for (int i = 0; i < count; ++i) all.push_back(m.feed("R?\r", i)[0]);
    return all;
}

TEST(PortasalModel, NoiseIsTheSameForTheSameSeed) {
    const Replies first = Noisy(7, 50);
    EXPECT_EQ(Noisy(7, 50), first);
    EXPECT_NE(Noisy(8, 50), first);
    int differing = 0;
    for (size_t i = 1; i < first.size(); ++i) differing += first[i] != first[0];
    // Equal runs alone would also pass if the noise were one constant offset. Of the 49 later
    // replies, more than 40 must differ from the first.
    EXPECT_GT(differing, 40);

    PortasalModel m;
    m.noise = 0.00005;
    m.seed(7);
    // Uses up two draws, so the seeding that follows has something to undo.
    m.feed("R?\rR?\r");
    m.seed(7);  // seeding again starts over
    EXPECT_EQ(m.feed("R?\r", 0), Replies{first[0]});

    // Exact answers draw nothing: noise switched on later starts the seeded sequence.
    PortasalModel later;
    later.seed(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(later.feed("R?\r"), Replies{"0.99313\r\n"});
    later.noise = 0.00005;
    EXPECT_EQ(later.feed("R?\r"), Replies{first[0]});
}

TEST(PortasalModel, NoiseTouchesOnlyTheRatio) {
    PortasalModel m;
    // Large enough to show in the bath's three decimals if it leaked into that reply.
    m.noise = 0.01;
    m.bathTemp = 24.001;
    m.knob = Knob::Read;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.feed("M?\rT?\r"), (Replies{"1,1\r\n", "24.001\r\n"}));
}

TEST(PortasalModel, IsExactWithoutNoise) {
    PortasalModel m;
    m.seed(99);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.feed("R?\r", i * 1000), Replies{"0.99313\r\n"});
}

TEST(ThermometerModel, AnswersDWithTheReading) {
    struct Case {
        const char* bytes;
        Replies replies;
    };
    // The reading is sent as text with CR LF added. Framing follows the same rules as above: no
    // reply before the carriage return, none for an empty command, and a small "d" is not
    // recognised.
    const Case cases[] = {
        {"D\r", {"23.47\r\n"}},
        {"D\r\n", {"23.47\r\n"}},
        {"D", {}},
        {"\r", {}},
        {"M?\rX\rd\r", {}},
        {"D\rD\r", {"23.47\r\n", "23.47\r\n"}},
        {"D\r\r", {"23.47\r\n"}},
    };
    for (const Case& c : cases) {
        ThermometerModel t;
        EXPECT_EQ(t.feed(c.bytes), c.replies) << c.bytes;
    }
}

TEST(ThermometerModel, FollowsItsReadingAndSilence) {
    ThermometerModel t;
    EXPECT_EQ(t.feed("D"), Replies{});
    t.reading = "19.02";
    // The D came before the reading changed, but the command is complete only now, so the reply
    // carries the new value.
    EXPECT_EQ(t.feed("\r"), Replies{"19.02\r\n"});
    t.silent = true;
    EXPECT_EQ(t.feed("D\r"), Replies{});
    t.silent = false;
    EXPECT_EQ(t.feed("D\r"), Replies{"19.02\r\n"});
}

}  // namespace
}  // namespace vesk::sim

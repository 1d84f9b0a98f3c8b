// The Portasal's replies put back together from the pieces the serial line delivers.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "instrument/portasal_link.h"

namespace vesk {
namespace {

// The line's state between receive events, fed piece after piece; the batches handed on.
struct Line {
    std::string held;
    bool cut = false;
    size_t keep = 8;

    std::vector<std::string> feed(const std::vector<std::string>& pieces) {
        std::vector<std::string> batches;
        for (const std::string& piece : pieces)
            if (std::optional<std::string> b = FrameReply(held, cut, piece, keep))
                batches.push_back(*b);
        return batches;
    }
    // A query sent: the next exchange begins.
    void send() {
        held.clear();
        cut = false;
    }
};

TEST(ReplyFraming, AReplyInTwoPiecesIsHandledOnceAsTheInstrumentSentIt) {
    struct Case {
        std::string reply;
        size_t keep;
        // The characters the parser judges; the batch may stop after them.
        std::string counted;
    };
    const std::vector<Case> cases = {
        {"0.99314\r\n", 8, "0.99314\r"}, {"1,1\r\n", 8, "1,1"},       {"1,2\r\n", 8, "1,2"},
        {"1,4\r\n", 8, "1,4"},           {"24.001\r\n", 6, "24.001"},
    };
    for (const Case& c : cases) {
        for (size_t at = 1; at < c.reply.size(); ++at) {
            Line line;
            line.keep = c.keep;
            const auto batches = line.feed({c.reply.substr(0, at), c.reply.substr(at)});
            ASSERT_EQ(batches.size(), 1u) << c.reply << " split at " << at;
            const std::string& b = batches[0];
            EXPECT_EQ(c.reply.compare(0, b.size(), b), 0) << b << " is not the start of the reply";
            EXPECT_EQ(b.substr(0, c.counted.size()), c.counted) << c.reply << " split at " << at;
            EXPECT_TRUE(line.held.empty());
            EXPECT_FALSE(line.cut) << c.reply << " split at " << at;
        }
    }
}

TEST(ReplyFraming, AReadingInThreePiecesIsOneReading) {
    const std::string reply = "0.99314\r\n";
    for (size_t a = 1; a < reply.size(); ++a) {
        for (size_t b = a + 1; b < reply.size(); ++b) {
            Line line;
            const auto batches =
                line.feed({reply.substr(0, a), reply.substr(a, b - a), reply.substr(b)});
            ASSERT_EQ(batches.size(), 1u) << a << "," << b;
            EXPECT_EQ(batches[0].substr(0, 8), "0.99314\r") << a << "," << b;
        }
    }
}

TEST(ReplyFraming, ExchangesInARowEachGiveTheirReply) {
    Line line;
    std::vector<std::string> got;
    const std::vector<std::string> replies = {"1,1\r\n", "0.99313\r\n", "0.99314\r\n", "1,2\r\n"};
    for (const std::string& reply : replies) {
        line.send();
        // Two characters, then up to five, then the rest.
        std::vector<std::string> pieces = {reply.substr(0, 2), reply.substr(2, 5)};
        if (reply.size() > 7) pieces.push_back(reply.substr(7));
        for (const std::string& b : line.feed(pieces)) got.push_back(b.substr(0, 8));
    }
    EXPECT_EQ(got, (std::vector<std::string>{"1,1\r\n", "0.99313\r", "0.99314\r", "1,2\r\n"}));
}

TEST(ReplyFraming, WholeRepliesAndGarbageGoOnAsTheyCame) {
    Line line;
    // Whole, as the test platform delivers them.
    EXPECT_EQ(line.feed({"0.99316123\r\n"}), std::vector<std::string>{"0.99316123\r\n"});
    EXPECT_EQ(line.feed({"1,4"}), std::vector<std::string>{"1,4"});
    // What follows a batch taken before its line end is that reply's rest.
    EXPECT_TRUE(line.cut);
    EXPECT_TRUE(line.feed({"\r"}).empty());
    EXPECT_EQ(line.feed({"\n0.99"}), std::vector<std::string>{});
    EXPECT_EQ(line.held, "0.99");
    // Two replies at once are one batch, of which the parser takes the first characters.
    line.send();
    EXPECT_EQ(line.feed({"1,1\r\n0.99313\r\n"}), std::vector<std::string>{"1,1\r\n0.99313\r\n"});
    // A beginning that never ends is not handed on and goes with the next query; so does a
    // reply with a CR and no LF.
    EXPECT_TRUE(line.feed({"xyz"}).empty());
    EXPECT_EQ(line.held, "xyz");
    line.send();
    EXPECT_TRUE(line.feed({"0.9931\r"}).empty());
    EXPECT_EQ(line.held, "0.9931\r");
    line.send();
    EXPECT_TRUE(line.feed({"1,1\r"}).empty());
    EXPECT_EQ(line.held, "1,1\r");
    line.send();
    EXPECT_EQ(line.feed({"0.99315\r\n"}), std::vector<std::string>{"0.99315\r\n"});
    // An event that finds nothing waiting is an empty batch, as before.
    EXPECT_EQ(line.feed({""}), std::vector<std::string>{""});
}

TEST(ReplyFraming, NoiseOfEveryByteNeverHoldsMoreThanABatch) {
    Line line;
    for (int c = 0; c < 256; ++c) {
        for (const std::string& b : line.feed({std::string(1, static_cast<char>(c))}))
            EXPECT_LE(b.size(), 8u);
        EXPECT_LT(line.held.size(), 8u);
    }
}

}  // namespace
}  // namespace vesk

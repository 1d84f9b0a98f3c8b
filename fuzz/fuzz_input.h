#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vesk::fuzz {

// One input, taken from the front as a target needs it. Once it runs out every byte reads
// 0 and every piece is empty, so a short input still makes a whole, shorter run.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    uint8_t byte() { return empty() ? 0 : data_[at_++]; }
    // A piece whose length (at most `max`) is the byte in front of it.
    std::string piece(size_t max) {
        const size_t wanted = byte();
        const size_t length = std::min({wanted, max, size_ - std::min(at_, size_)});
        std::string text(reinterpret_cast<const char*>(data_) + at_, length);
        at_ += length;
        return text;
    }
    std::string rest() {
        const size_t from = std::min(at_, size_);
        at_ = size_;
        return std::string(reinterpret_cast<const char*>(data_) + from, size_ - from);
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

}  // namespace vesk::fuzz

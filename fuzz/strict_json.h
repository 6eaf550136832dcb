// A strict JSON reader for the fuzz targets (RFC 8259, nothing more): one value with blanks around
// it, no trailing commas, no leading zeros, no control character unescaped, a string valid UTF-8
// with no lone surrogate, no member named twice. It tells where a document first breaks the
// grammar, so that a defect can name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvel::fuzz {

// Parses one JSON text by recursive descent into a tree of JsonValue. read() hands over to value_,
// which picks a method by the next character; object and array call value_ again for what they
// hold, one level deeper. The methods share one position, at_, and one error: false from any of
// them means that the reason is already recorded, so callers just pass it up. A reader serves for
// one read(), since neither position nor error is ever set back.
struct JsonValue {
    enum Kind { Null, Boolean, Integer, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    double number = 0;  // an Integer's too
    std::string text;   // a String's content, decoded; a number as written
    std::vector<JsonValue> items;
    // Keyed by decoded name and sorted, so the document's order is not kept.
    std::map<std::string, JsonValue> members;

    // The pointer leads into this value's own map and is good only as long as that. A value that
    // is not an Object has no members, so it gives null for every name.
    const JsonValue* member(const std::string& name) const {
        const auto found = members.find(name);
        return found == members.end() ? nullptr : &found->second;
    }
};

class JsonReader {
public:
    // Only the view is kept: the characters must stay alive until read() is done.
    explicit JsonReader(std::string_view text) : text_(text) {}

    // The document's value, or nothing; then error() says why and offset() where.
    std::optional<JsonValue> read() {
        JsonValue value;
        skipBlanks();
        if (!value_(value, 0)) return std::nullopt;
        skipBlanks();
        if (at_ != text_.size()) return fail("text after the value");
        return value;
    }
    // Null as long as nothing has failed.
    const char* error() const { return error_; }
    // Counts bytes, not characters. It is where reading stopped, which can lie behind the cause: a
    // repeated member is noticed only after its second value.
    std::size_t offset() const { return at_; }

private:
    // Bounds the recursion, and with it the stack. The outermost value has depth 0, so 65 arrays
    // inside each other pass if the innermost is empty; anything in that one would have depth 65.
    static constexpr int MaxDepth = 64;

    // The first reason stays, whatever is reported after it.
    std::nullopt_t fail(const char* why) {
        if (!error_) error_ = why;
        return std::nullopt;
    }
    bool failed(const char* why) {
        fail(why);
        return false;
    }
    bool more() const { return at_ < text_.size(); }
    // Gives NUL at the end, so callers can compare without a bounds check. A NUL byte in the text
    // looks the same, which is why string() asks more() first.
    char peek() const { return more() ? text_[at_] : '\0'; }
    void skipBlanks() {
        while (more() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++at_;
    }
    bool literal(std::string_view word) {
        // substr stops at the end of the text, so "tru" simply compares unequal. On failure at_
        // still stands on the word's first letter.
        if (text_.substr(at_, word.size()) != word) return failed("an unknown literal");
        at_ += word.size();
        return true;
    }

    // Expects a newly made value: the kind is set before the content is read, and a failure leaves
    // it half filled.
    bool value_(JsonValue& value, int depth) {
        if (depth > MaxDepth) return failed("nested too deep");
        switch (peek()) {
            case '{':
                return object(value, depth);
            case '[':
                return array(value, depth);
            case '"':
                value.kind = JsonValue::String;
                return string(value.text);
            case 't':
                value.kind = JsonValue::Boolean;
                value.boolean = true;
                return literal("true");
            case 'f':
                // boolean is already false in a new value.
                value.kind = JsonValue::Boolean;
                return literal("false");
            case 'n':
                value.kind = JsonValue::Null;
                return literal("null");
            default:
                // The end of the text and any stray character come here too; number() refuses them
                // as "no value".
                return number(value);
        }
    }

    bool object(JsonValue& value, int depth) {
        value.kind = JsonValue::Object;
        ++at_;
        skipBlanks();
        // The closing brace is taken here only for an empty object. After a comma the loop demands
        // a name, so {"a":1,} fails on its brace.
        if (peek() == '}') return ++at_, true;
        for (;;) {
            std::string name;
            if (peek() != '"') return failed("a member without a quoted name");
            if (!string(name)) return false;
            skipBlanks();
            if (peek() != ':') return failed("a member name without a colon");
            ++at_;
            skipBlanks();
            JsonValue member;
            if (!value_(member, depth + 1)) return false;
            if (!value.members.emplace(name, std::move(member)).second)
                return failed("a member named twice");
            skipBlanks();
            if (peek() == '}') return ++at_, true;
            if (peek() != ',') return failed("an object without a comma or a closing brace");
            ++at_;
            skipBlanks();
        }
    }

    bool array(JsonValue& value, int depth) {
        value.kind = JsonValue::Array;
        ++at_;
        skipBlanks();
        if (peek() == ']') return ++at_, true;
        for (;;) {
            value.items.emplace_back();
            // The reference holds during the call, since the nested read adds to the new element's
            // items, not to this vector. A bracket after a comma ends up in number() and is
            // refused.
            if (!value_(value.items.back(), depth + 1)) return false;
            skipBlanks();
            if (peek() == ']') return ++at_, true;
            if (peek() != ',') return failed("an array without a comma or a closing bracket");
            ++at_;
            skipBlanks();
        }
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    std::size_t digits() {
        const std::size_t from = at_;
        while (isDigit(peek())) ++at_;
        return at_ - from;
    }

    bool number(JsonValue& value) {
        const std::size_t from = at_;
        if (peek() == '-') ++at_;
        // A leading zero must stand alone: 0.5 goes on to the point, -01 fails on its 1.
        if (peek() == '0') {
            ++at_;
            if (isDigit(peek())) return failed("a number with a leading zero");
        } else if (digits() == 0) {
            return failed("no value");
        }
        // The spelling decides, not the value: 1.0 and 1e2 are Number.
        bool integer = true;
        if (peek() == '.') {
            ++at_;
            integer = false;
            if (digits() == 0) return failed("a number without digits after its point");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            integer = false;
            if (peek() == '+' || peek() == '-') ++at_;
            if (digits() == 0) return failed("a number without digits in its exponent");
        }
        value.kind = integer ? JsonValue::Integer : JsonValue::Number;
        value.text = std::string(text_.substr(from, at_ - from));
        // strtod needs a terminating NUL, which the view lacks, so it reads the copy. An integer
        // above 2^53 may be rounded here; text keeps its digits.
        value.number = std::strtod(value.text.c_str(), nullptr);
        return true;
    }

    static int hexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool hex4(std::uint32_t& code) {
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexValue(peek());
            if (digit < 0) return failed("a \\u escape without four hex digits");
            code = code * 16 + static_cast<std::uint32_t>(digit);
            ++at_;
        }
        return true;
    }
    // For U+00E9 the two-byte branch gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
    static void appendUtf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool escape(std::string& out) {
        ++at_;  // the backslash
        const char c = peek();
        ++at_;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return failed("an unknown escape");
        }
        std::uint32_t code = 0;
        if (!hex4(code)) return false;
        // A low half is valid only behind a high one, where the branch below takes it; met first,
        // it is alone.
        if (code >= 0xDC00 && code <= 0xDFFF) return failed("a lone low surrogate");
        if (code >= 0xD800 && code <= 0xDBFF) {
            std::uint32_t low = 0;
            if (text_.substr(at_, 2) != "\\u") return failed("a lone high surrogate");
            at_ += 2;
            if (!hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return failed("a lone high surrogate");
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        appendUtf8(out, code);
        return true;
    }

    // One character of UTF-8 as it stands, shortest form, no surrogate, at most U+10FFFF.
    bool utf8(std::string& out) {
        // Past the end it gives 0, which is no continuation byte, so a sequence cut short fails in
        // the loop below.
        const auto byte = [&](std::size_t i) {
            return at_ + i < text_.size() ? static_cast<unsigned char>(text_[at_ + i]) : 0u;
        };
        const unsigned lead = byte(0);
        std::size_t length = 0;
        std::uint32_t code = 0;
        // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards would pass U+10FFFF,
        // so they fall through to the refusal, as do stray continuation bytes.
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        } else {
            return failed("a string that is not UTF-8");
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80) return failed("a string that is not UTF-8");
            code = code << 6 | (byte(i) & 0x3F);
        }
        // The lead alone does not settle these: E0 80 80 decodes to 0, and F4 90 80 80 to
        // 0x110000. Two bytes need no check, as their lead starts at C2.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
            return failed("a string in overlong UTF-8 or beyond U+10FFFF");
        if (code >= 0xD800 && code <= 0xDFFF) return failed("a surrogate in UTF-8");
        out += text_.substr(at_, length);
        at_ += length;
        return true;
    }

    // Called with at_ on the opening quote. It appends to out, so out must come in empty.
    bool string(std::string& out) {
        ++at_;  // the opening quote
        for (;;) {
            if (!more()) return failed("a string without its closing quote");
            const char c = peek();
            if (c == '"') return ++at_, true;
            // Where char is signed, bytes from 0x80 up are negative; without the cast they would
            // count as control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                return failed("a control character unescaped");
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (!utf8(out)) {
                return false;
            }
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    // Points to string literals, so it outlives the reader.
    const char* error_ = nullptr;
};

}  // namespace torvel::fuzz

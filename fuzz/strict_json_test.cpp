// The fuzz targets' JSON reader against RFC 8259: what it must take, and what it must refuse,
// each case written by hand from the grammar.

#include "fuzz/strict_json.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using torvel::fuzz::JsonReader;
using torvel::fuzz::JsonValue;

// Runs the reader over tables of documents, one that must parse and one that must be refused, then
// takes a parsed document apart to check kinds, numbers and decoded strings. Each document gets a
// new JsonReader, because a reader keeps its position and error after a read.
TEST(StrictJson, TakesTheGrammarsValues) {
    const char* documents[] = {
        "{}",
        "[]",
        " \t\r\n0 \t\r\n",
        "-0",
        "[1, -12, 0.5, 1e5, 1E-2, 2.5e+3, true, false, null]",
        R"({"a": {"b": [[]]}, "c": ""})",
        R"("\" \\ \/ \b \f \n \r \t")",
        R"("\u0000\u00e9\uD83D\uDE00")",
        "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"",
    };
    for (const char* document : documents) {
        JsonReader reader(document);
        // The message is built only when the check fails, and then error() is not null.
        EXPECT_TRUE(reader.read().has_value()) << document << ": " << reader.error();
    }
}

TEST(StrictJson, RefusesWhatTheGrammarLacks) {
    // Raw literals leave a backslash escape for the reader to decode; in the ordinary ones the
    // compiler has already turned \x into the byte itself.
    const char* documents[] = {
        "",
        "{",
        "[1,]",
        R"({"a":1,})",
        "01",
        "-01",
        "1.",
        ".5",
        "+1",
        "1e",
        "1e+",
        "-",
        "NaN",
        "Infinity",
        "tru",
        "nul",
        "1 2",
        "[1 2]",
        "{a:1}",
        R"({"a" 1})",
        "'a'",
        "\"abc",
        "\"\x01\"",
        "\"\t\"",
        R"("\x")",
        R"("\u12")",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        "\"\xc0\x80\"",
        "\"\xc1\xbf\"",
        "\"\xe0\x80\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf4\x90\x80\x80\"",
        "\"\xff\"",
        "\"\xc3\"",
        "\"\x80\"",
        R"({"a":1,"a":2})",
    };
    for (const char* document : documents) {
        JsonReader reader(document);
        // Only the refusal counts here, not its reason or offset.
        EXPECT_FALSE(reader.read().has_value()) << document;
    }
}

TEST(StrictJson, KeepsKindsAndTexts) {
    JsonReader reader(R"({"n": 3, "x": -2.5e1, "s": "a\u00e9\n", "l": [null, true]})");
    const auto value = reader.read();
    // ASSERT ends the test here, since the lines below dereference the value.
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->member("n")->kind, JsonValue::Integer);
    EXPECT_EQ(value->member("n")->number, 3);
    EXPECT_EQ(value->member("x")->kind, JsonValue::Number);
    // Exact comparison is sound, as -25 has an exact double.
    EXPECT_EQ(value->member("x")->number, -25);
    EXPECT_EQ(value->member("s")->text, "a\xc3\xa9\n");
    ASSERT_EQ(value->member("l")->items.size(), 2u);
    EXPECT_EQ(value->member("l")->items[0].kind, JsonValue::Null);
    EXPECT_TRUE(value->member("l")->items[1].boolean);
    EXPECT_EQ(value->member("missing"), nullptr);
}

}  // namespace

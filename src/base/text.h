// Texts are byte strings: no code page, no locale. A blank is 20h only.
#pragma once

#include <cstdint>
#include <string>

namespace torvel {

using Text = std::string;
using Int16 = std::int16_t;
using Int32 = std::int32_t;

}  // namespace torvel

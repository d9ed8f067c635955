#pragma once
// X11 keysyms of the keys views commonly test for, so views need not include xkbcommon.
// Letters and digits are their ASCII codes (lower-case letters for the unshifted keys).

#include <cstdint>

namespace kep::ui::Keys {

constexpr uint32_t BackSpace = 0xff08;
constexpr uint32_t Tab = 0xff09;
constexpr uint32_t Return = 0xff0d;
constexpr uint32_t Escape = 0xff1b;
constexpr uint32_t Delete = 0xffff;
constexpr uint32_t Home = 0xff50;
constexpr uint32_t Left = 0xff51;
constexpr uint32_t Up = 0xff52;
constexpr uint32_t Right = 0xff53;
constexpr uint32_t Down = 0xff54;
constexpr uint32_t PageUp = 0xff55;
constexpr uint32_t PageDown = 0xff56;
constexpr uint32_t End = 0xff57;
constexpr uint32_t Insert = 0xff63;
constexpr uint32_t KP_Enter = 0xff8d;
constexpr uint32_t KP_Home = 0xff95;
constexpr uint32_t KP_Left = 0xff96;
constexpr uint32_t KP_Up = 0xff97;
constexpr uint32_t KP_Right = 0xff98;
constexpr uint32_t KP_Down = 0xff99;
constexpr uint32_t KP_End = 0xff9c;
constexpr uint32_t KP_Delete = 0xff9f;
constexpr uint32_t ISO_Left_Tab = 0xfe20;
constexpr uint32_t F1 = 0xffbe;
constexpr uint32_t space = 0x20;
constexpr uint32_t a = 'a';
constexpr uint32_t c = 'c';
constexpr uint32_t v = 'v';
constexpr uint32_t x = 'x';
constexpr uint32_t z = 'z';

// The lower-case keysym of a letter key, so shortcuts match with Shift or Caps Lock held.
constexpr uint32_t lowered(uint32_t keysym) { return keysym >= 'A' && keysym <= 'Z' ? keysym + 32 : keysym; }

} // namespace kep::ui::Keys

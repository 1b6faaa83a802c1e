#pragma once
// The game says nothing about its sound: a machine without any stays silent on the
// terminal too. SDL reports through its own error text, which the game never prints; the
// system's sound library may print to the terminal itself, and is asked not to.

namespace mogpon {

// Before SDL's audio is first set up.
void SilenceSoundLibraryMessages();

}  // namespace mogpon

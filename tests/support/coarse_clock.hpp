#pragma once
// The kernel's coarse clock, which stamps the changes of files and directories.

namespace velbor::test {

// Waits until that clock has passed a whole second beyond the moment of the call, so that every
// change made before counts as made clearly before a listing taken after it, on every file system
// (also one that keeps whole seconds). The wait is measured on that clock; a clock that stands
// still for 5 s fails the test.
void LetTheClockPass();

}  // namespace velbor::test

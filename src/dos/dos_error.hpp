#pragma once
// DOS error codes and the run-time error numbers the programs report, and the one mapping of host
// errors onto them.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velbor {

enum class DosError : int {
  kNone = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidDrive = 15,
  // Another holder's sharing refused an open: only an extended error, as the open answers 5.
  kSharingViolation = 32,
  kLockViolation = 33,  // the region is locked by another holder (function 5Ch)
  kFileExists = 80,     // create-new of a name that is taken (function 5Bh)
  kDiskRead = 100,      // a read delivered fewer bytes than asked
  kDiskWrite = 101,     // a write stored fewer bytes than asked
  kFileNotOpen = 103,
  kInvalidNumeric = 106,
};

constexpr int DosCode(DosError error) {
  return static_cast<int>(error);
}

// The error in words, as a report without the screen gives it: "file not found".
std::string_view DosErrorText(DosError error);

// errno of a failed host call -> DOS code. Unknown errors become AccessDenied, the DOS catch-all
// for "the system refused".
DosError DosErrorFromErrno(int host_errno);

// The value of a result taken where there is none: a fault in the caller, never a file's. Says so
// on standard error, naming the error the result holds, and aborts, in every build.
[[noreturn]] void AbortOnMissingValue(DosError error);

// A value or the DOS error that kept it from being made.
template <typename T>
class [[nodiscard]] DosResult {
 public:
  DosResult(T value) : value_(std::move(value)) {}                // NOLINT: implicit on purpose
  DosResult(DosError error) : error_(error), extended_(error) {}  // NOLINT
  DosResult(DosError error, DosError extended) : error_(error), extended_(extended) {}
  bool ok() const { return error_ == DosError::kNone; }
  DosError error() const { return error_; }
  // What DOS function 59h (get extended error) would tell of the failure: the cause behind a code
  // that stands for several, as SharingViolation behind AccessDenied; else the error itself.
  DosError extended_error() const { return extended_; }
  // Only when ok(): a result that holds an error aborts the program.
  T& value() {
    if (!value_) AbortOnMissingValue(error_);
    return *value_;
  }
  const T& value() const {
    if (!value_) AbortOnMissingValue(error_);
    return *value_;
  }

 private:
  std::optional<T> value_;
  DosError error_ = DosError::kNone;
  DosError extended_ = DosError::kNone;
};

}  // namespace velbor

#pragma once

#include <stdexcept>

// The caller's errors that the program raises instead of reporting as a state.

// A gauge message of a size no frame can carry (0 or more than 255 bytes).
class IOException : public std::runtime_error {
 public:
  IOException() : std::runtime_error("gauge message of a size no frame can carry") {}
};

// A command sent to a gauge that has no transport yet.
class NilObjectException : public std::runtime_error {
 public:
  explicit NilObjectException(const char* what) : std::runtime_error(what) {}
};

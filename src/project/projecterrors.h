// SPDX-License-Identifier: GPL-3.0-or-later
// Exceptions thrown by the project model's setters.
#pragma once

#include <stdexcept>
#include <string>

// General error with a message text; the application's error handler shows what().
class EWoxError : public std::runtime_error {
public:
  explicit EWoxError(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be opened or does not exist ("Soubor neexistuje!").
class EFOpenError : public EWoxError {
public:
  explicit EFOpenError(const std::string& message) : EWoxError(message) {}
};

// A name that may not be used (a file item's empty name). It carries no text of
// its own; what() gives a short Czech sentence for handlers that show every error.
class EInvalidName : public std::exception {
public:
  const char* what() const noexcept override { return "Neplatné jméno!"; }
};

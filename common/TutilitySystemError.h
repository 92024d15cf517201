#pragma once

#include <cstdint>
#include <string>

// The system's texts for error numbers (errno values).
namespace TUtility {
// The message of the system for the number, trimmed; empty for 0.
std::u16string GetErrorMessage(std::uint32_t errorId);
// GetErrorMessage of the calling thread's last error (errno).
std::u16string GetLastErrorMessage();
} // namespace TUtility

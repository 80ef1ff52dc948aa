#pragma once

#include <QtGlobal>

// What a feedback message may hold.
namespace kit::feedbackLimits {

// User-perceived characters of the trimmed message.
inline constexpr int messageMinLength = 50;
inline constexpr int messageMaxLength = 5000;
// Bytes of the reply address, as mail systems count them.
inline constexpr int emailMaxLength = 254;
inline constexpr int maxScreenshots = 3;
inline constexpr qint64 screenshotMaxBytes = 10 * 1024 * 1024;
inline constexpr int screenshotMaxSide = 8192;
// The decoded picture, which is held whole before it is scaled for showing: the largest
// allowed side at 8 bits a channel. A 16-bit picture that would need more is refused.
inline constexpr qint64 screenshotMaxDecodedBytes = qint64(screenshotMaxSide) * screenshotMaxSide * 4;
// The whole request body, parts and framing included.
inline constexpr qint64 requestMaxBytes = 32 * 1024 * 1024;
// The JSON of the diagnostics part.
inline constexpr qint64 diagnosticsMaxBytes = 64 * 1024;
// The longest version text a request carries.
inline constexpr int appVersionMaxLength = 64;

}  // namespace kit::feedbackLimits

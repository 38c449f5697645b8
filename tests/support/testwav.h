// testwav.h: short WAV files for the tests that play sounds.
#pragma once

#include <QString>
#include <QtGlobal>

// Writes ms of a quiet square tone (tone true) or of silence as 16-bit mono PCM at
// 8000 Hz to path; false when it cannot be written.
bool writeTestWav(const QString &path, qint64 ms, bool tone = true);

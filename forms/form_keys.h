/*
 * Holds the shared field keys as QString constants. Each string is the key a field definition
 * carries and the key of its entry in the FormValues texts and choices, so changing one renames
 * that field's data in every window that uses it.
 */
#pragma once
// The keys of the fields most settings windows share, so a field means the
// same in every family (and in the comparisons).

#include <QString>

namespace kv::keys {

// A const at namespace scope has internal linkage, so each source file that includes this header
// gets its own copy of these strings.
const QString Name = QStringLiteral("name");
const QString Id = QStringLiteral("id");
const QString InRange = QStringLiteral("inRange");
const QString InMin = QStringLiteral("inMin");
const QString InMax = QStringLiteral("inMax");
const QString Unit = QStringLiteral("unit");
const QString Shape = QStringLiteral("shape");
const QString Loading = QStringLiteral("loading");
const QString EngMin = QStringLiteral("engMin");
const QString EngMax = QStringLiteral("engMax");
const QString EngUnit = QStringLiteral("engUnit");
const QString Response = QStringLiteral("response");
const QString Remote = QStringLiteral("remote");
const QString Limits = QStringLiteral("limits");
const QString Action = QStringLiteral("action");
const QString OutRange = QStringLiteral("outRange");
const QString OutMin = QStringLiteral("outMin");
const QString OutMax = QStringLiteral("outMax");
const QString OutAction = QStringLiteral("outAction");
const QString OutLimMin = QStringLiteral("outLimMin");
const QString OutLimMax = QStringLiteral("outLimMax");
// The Out2 keys are separate strings from the Out keys, so one window's values can hold both
// outputs side by side.
const QString Out2Range = QStringLiteral("out2Range");
const QString Out2Min = QStringLiteral("out2Min");
const QString Out2Max = QStringLiteral("out2Max");
const QString Out2Action = QStringLiteral("out2Action");
const QString Out2LimMin = QStringLiteral("out2LimMin");
const QString Out2LimMax = QStringLiteral("out2LimMax");
const QString Output = QStringLiteral("output");
const QString LimMin = QStringLiteral("limMin");
const QString LimMax = QStringLiteral("limMax");

}  // namespace kv::keys

#pragma once
// The keys of the fields most settings windows share, so a field means the
// same in every family (and in the comparisons).

#include <QString>

namespace kv::keys {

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

}  // namespace kv::keys

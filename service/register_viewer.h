#pragma once
// The register viewer's rules: which registers it lists, what the typed value
// of a register means, the register image it copies, and its read and write
// requests with their ordered checks.

#include <QList>
#include <QString>

namespace kv {

class RequestEngine;

// The addresses listed for the connected module: Lowest_Reg to Highest_Reg,
// then Com_Power to Mod_Type; an address the map does not define is left out.
QList<qint32> ListedAddresses();

// One list entry: the address, a tab and the description.
QString RegisterEntry(qint32 address);
// The address an entry selects; false for an entry shorter than 6 characters.
bool EntryAddress(const QString& entry, qint32& address);

// "Add", "Value", "Description" and a row per listed address (address as three
// digits, RegValueText, description), each line ended by `lineEnd`.
QString RegisterImageText(const QString& lineEnd);

// The number at the start of a text, as the value box reads it: blanks, a
// sign, digits with an optional fraction and exponent; 0 when there is none.
// False when that number is beyond the range of a double.
bool LeadingNumber(const QString& text, double& value);

// What the value typed for the register at `address` means. A null text when
// the value selects no range (the shown meaning is then left as it is).
QString RegisterMeaning(qint32 address, const QString& typed);

// Read of `address` at the bus ID typed in `idText`, calling `tag` back with
// cbGet. False with the text for the meaning line when nothing was requested.
bool RequestRegisterRead(RequestEngine& engine, const QString& tag, qint32 address,
                         const QString& idText, QString& message);
// Write of the number at the start of `typed` to `address`, read back and
// called back with cbGet. The same contract.
bool RequestRegisterWrite(RequestEngine& engine, const QString& tag, qint32 address,
                          const QString& idText, const QString& typed, QString& message);

}  // namespace kv

#include "model/settings_set.h"

namespace kv {

void SettingsSet::SetFileName(const QString& name) {
    // A cut through a surrogate pair would leave half a character behind.
    const bool splitsPair = name.size() > FileNameLength && name[FileNameLength].isLowSurrogate();
    FileName = name.left(FileNameLength - (splitsPair ? 1 : 0))
                   .leftJustified(FileNameLength, QLatin1Char(' '));
}

SettingsSet& RestoredSet() {
    static SettingsSet restored;
    return restored;
}

}  // namespace kv

#pragma once
// Reading the connected module's settings into a .kv7 file, and programming
// it from one, through its model's driver like a settings window does.

#include "model/settings_set.h"

#include <QString>

namespace kv::cli {

class ModuleSession;
class StderrSink;

// Loads a settings file for programming; false with the reason ("Failed: ...").
bool LoadSettingsFile(const QString& file, qint32& typeCode, SettingsSet& settings, QString& error);

// Programs `settings` from a file of module type `typeCode`; a file of another
// family is refused with the text of CheckModType. The result is "Programmed".
// `completed`, when given, receives the record as the driver completed it.
bool ProgramModule(ModuleSession& session, StderrSink& sink, qint32 typeCode,
                   const SettingsSet& settings, QString& result, QString& error,
                   SettingsSet* completed = nullptr);

// Reads the module into `settings`; fields the model's reading order does not
// restore keep the values they had.
bool ReadSettings(ModuleSession& session, StderrSink& sink, SettingsSet& settings, QString& error);

// Reads the module's settings and saves them into `folder` under the backup
// name ("Backup: " and the path on standard error), before a write. A module of
// another family than `typeCode` is refused with the text of CheckModType.
bool BackUpModule(ModuleSession& session, StderrSink& sink, qint32 typeCode, const QString& folder,
                  QString& error);

// Reads the module (nothing is written) and lists the fields whose value the
// settings window would show differently from the file's: one line
// "FIELD<TAB>file value<TAB>module value" each; `differ` tells whether any did.
bool CompareModule(ModuleSession& session, StderrSink& sink, qint32 typeCode,
                   const SettingsSet& settings, QString& result, bool& differ, QString& error);

// Reads the module and saves the settings; the result is "Saved: " and the file.
bool ReadModule(ModuleSession& session, StderrSink& sink, const QString& file, QString& result,
                QString& error);

}  // namespace kv::cli

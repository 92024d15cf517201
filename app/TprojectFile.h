#pragma once

class TMemIniFile;
class TSettingFileBase;

// The sections of the project file that hold the mail side of a project, each written into and read from
// an open INI file.
void WriteEmlSection(TMemIniFile& ini, const TSettingFileBase& project);
// Raises the exception of IntToMailType for a MAILTYPE that is no mail type.
void ReadEmlSection(const TMemIniFile& ini, TSettingFileBase& project);
void WriteLoadConditionSection(TMemIniFile& ini, const TSettingFileBase& project);
void ReadLoadConditionSection(const TMemIniFile& ini, TSettingFileBase& project);
void WriteAfterTaskSection(TMemIniFile& ini, const TSettingFileBase& project);
void ReadAfterTaskSection(const TMemIniFile& ini, TSettingFileBase& project);
void WriteErrorMailSection(TMemIniFile& ini, const TSettingFileBase& project);
void ReadErrorMailSection(const TMemIniFile& ini, TSettingFileBase& project);
void WriteTimerSection(TMemIniFile& ini, const TSettingFileBase& project);
void ReadTimerSection(const TMemIniFile& ini, TSettingFileBase& project);

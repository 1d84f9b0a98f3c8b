#pragma once

#include <string>

namespace vesk {

struct Vesk;

// The station run form's procedures.
void FrmStaRunLoad(Vesk& v);
void StaRunOk(Vesk& v);
void StaRunFieldLostFocus(Vesk& v, int index);
void StaRunOptionClick(Vesk& v, int index);
void ImportRunClick(Vesk& v);
void AirTempUpClick(Vesk& v);
void StaRunCalibrateClick(Vesk& v);
void StaRunKeyDown(Vesk& v, int keyCode);
void StaRunEditCfgClick(Vesk& v);
void StaRunQuitClick(Vesk& v);

// Adds the analysts file's initials to both initials lists.
void LoadAnalysts(Vesk& v);
void FolderOf(const std::string& path, std::string& folder);
// The file name of a path, without its folder.
std::string FileNamePart(const std::string& path);

}  // namespace vesk

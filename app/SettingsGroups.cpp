/*
 * Maps each registry group onto the settings structs value by value. The Read functions assign one
 * field per read, so when a read throws, the fields before it keep their new values and those
 * after it keep whatever they held. The Write functions store the same values under the same
 * names.
 */
#include "app/SettingsGroups.h"

using platform::RegistryKey;

void ReadCmsGroup(const RegistryKey& key, TMainSettings& s)
{
    s.InputProfileName = key.ReadString("InputProfileName");
    s.OutputProfileName = key.ReadString("OutputProfileName");
    s.UseICC = key.ReadBool("UseICC");
    s.UseMaker = key.ReadBool("UseMaker");
    s.EnableICM = key.ReadBool("EnableICM");
    s.UseWB = key.ReadBool("UseWB");
    // Only the low byte is kept to fit the uint8_t field, so 260 becomes 4.
    s.ICCMatch = static_cast<uint8_t>(key.ReadInteger("ICCMatch") & 0xFF);
}

void WriteCmsGroup(RegistryKey& key, const TMainSettings& s)
{
    key.WriteString("InputProfileName", s.InputProfileName);
    key.WriteString("OutputProfileName", s.OutputProfileName);
    key.WriteBool("UseICC", s.UseICC);
    key.WriteBool("UseMaker", s.UseMaker);
    key.WriteBool("UseWB", s.UseWB);
    key.WriteBool("EnableICM", s.EnableICM);
    key.WriteInteger("ICCMatch", s.ICCMatch);
}

void ReadOtherGroup(const RegistryKey& key, TMainSettings& s)
{
    s.DefaultFolder = key.ReadString("DefaultFolder");
    // As with ICCMatch, only the low byte is kept.
    s.setup_thumbmode = static_cast<uint8_t>(key.ReadInteger("setup_thumbmode") & 0xFF);
    s.setup_autorecalc = key.ReadBool("setup_autorecalc");
    s.setup_warnselect = key.ReadBool("setup_warnselect");
    s.setup_NoUseRolate = key.ReadBool("setup_NoUseRolate");
    s.setup_useFolder = key.ReadBool("setup_useFolder");
    s.setup_Folder = key.ReadString("setup_Folder");
    s.setup_useIntel = key.ReadBool("setup_useIntel");
    s.setup_SharedThumbnails = key.ReadBool("setup_SharedThumbnails");
}

void WriteOtherGroup(RegistryKey& key, const TMainSettings& s)
{
    key.WriteString("DefaultFolder", s.DefaultFolder);
    key.WriteInteger("setup_thumbmode", s.setup_thumbmode);
    key.WriteBool("setup_autorecalc", s.setup_autorecalc);
    key.WriteBool("setup_warnselect", s.setup_warnselect);
    key.WriteBool("setup_NoUseRolate", s.setup_NoUseRolate);
    key.WriteBool("setup_useFolder", s.setup_useFolder);
    key.WriteBool("setup_useIntel", s.setup_useIntel);
    key.WriteString("setup_Folder", s.setup_Folder);
    key.WriteBool("setup_SharedThumbnails", s.setup_SharedThumbnails);
}

void ReadSaveGroup(const RegistryKey& key, TMainSettings& s)
{
    // For example 0 or 150 leave SaveQuality as it was, 90 from the struct's initialiser unless
    // set earlier.
    if (const int32_t quality = key.ReadInteger("Quality"); quality >= 1 && quality <= 100)
        s.SaveQuality = quality;
    // A resolution of 0 or below, or above 65535, is ignored the same way.
    if (const int32_t resolution = key.ReadInteger("Resolution"); resolution >= 1 && resolution <= 65535)
        s.SaveResolution = resolution;
}

void WriteSaveGroup(RegistryKey& key, const TMainSettings& s)
{
    key.WriteInteger("Quality", s.SaveQuality);
    key.WriteInteger("Resolution", s.SaveResolution);
}

void ReadWindowGroup(const RegistryKey& key, TWindowPlacement& p)
{
    // Cleared before the reads: if any of them throws, the function leaves with complete still
    // false.
    p.complete = false;
    p.MinX = key.ReadInteger("MinX");
    p.MinY = key.ReadInteger("MinY");
    p.MaxX = key.ReadInteger("MaxX");
    p.MaxY = key.ReadInteger("MaxY");
    p.NormalLeft = key.ReadInteger("NormalLeft");
    p.NormalTop = key.ReadInteger("NormalTop");
    p.NormalRight = key.ReadInteger("NormalRight");
    p.NormalBottom = key.ReadInteger("NormalBottom");
    p.complete = true;
}

void WriteWindowGroup(RegistryKey& key, const TWindowPlacement& p)
{
    key.WriteInteger("State", p.State);
    key.WriteInteger("MaxX", p.MaxX);
    key.WriteInteger("MaxY", p.MaxY);
    key.WriteInteger("MinX", p.MinX);
    key.WriteInteger("MinY", p.MinY);
    key.WriteInteger("NormalLeft", p.NormalLeft);
    key.WriteInteger("NormalTop", p.NormalTop);
    key.WriteInteger("NormalRight", p.NormalRight);
    key.WriteInteger("NormalBottom", p.NormalBottom);
}

void ReadFolderGroup(const RegistryKey& key, TPaneSettings& p)
{
    // set marks each field present, so a field whose read threw, or came after one that did, stays
    // present false.
    p.FolderWidth.set(key.ReadInteger("Width"));
    p.FolderVisible.set(key.ReadBool("Visible"));
}

void ReadInfoPanelGroup(const RegistryKey& key, TPaneSettings& p)
{
    p.InfoWidth.set(key.ReadInteger("Width"));
    p.InfoSplitHeight.set(key.ReadInteger("SplitHeight"));
    p.InfoVisible.set(key.ReadBool("Visible"));
}

void ReadThumbnailGroup(const RegistryKey& key, TPaneSettings& p)
{
    p.ThumbnailType.set(key.ReadInteger("ThumbnailType"));
}

void ReadMainOtherGroup(const RegistryKey& key, TPaneSettings& p)
{
    // The three toolbar and status flags are read in this order, so a failure on the first leaves
    // all three unset.
    p.StatusVisible.set(key.ReadBool("StatusVisible"));
    p.ToolBarVisible.set(key.ReadBool("ToolBarVisible"));
    p.ToolBarVisible2.set(key.ReadBool("ToolBarVisible2"));
}

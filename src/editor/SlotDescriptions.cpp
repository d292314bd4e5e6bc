#include "SlotDescriptions.h"

#include "text/IniFile.h"

std::array<std::string, SlotCount> ReadSlotDescriptions(const std::string& iniPath) {
    IniFile ini = IniFile::Load(iniPath);
    std::array<std::string, SlotCount> descriptions;
    for (int slot = 0; slot < SlotCount; ++slot) {
        // Appended, not "d" + ...: GCC's -Wrestrict misreads the insert that operator+ inlines.
        std::string key = "d";
        key += std::to_string(slot);
        descriptions[slot] = ini.ReadString("descriptions", key);
    }
    return descriptions;
}

#include "profile.h"

namespace {

Profile defaultProfile()
{
    Profile p;
    p.name = "default";
    p.summary = "GetRight's usual mix; a tenth of the lines with four-digit years";
    return p;
}

} // namespace

const std::vector<Profile>& profiles()
{
    static const std::vector<Profile> table = {defaultProfile()};
    return table;
}

const Profile* findProfile(std::string_view name)
{
    for (const Profile& profile : profiles())
        if (name == profile.name)
            return &profile;
    return nullptr;
}

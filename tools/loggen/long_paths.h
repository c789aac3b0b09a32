#pragma once

// The long URLs and deep local folders of the "long" profile.

#include "random.h"

#include <string>

// Lowercase hex digits, as in session ids and signatures.
std::string hexToken(Random& random, std::size_t length);

// start ("http://host") + folders + "/" + name, and for some a query string;
// from shortest to longest characters in all. Name and start together must
// leave room for a query string below shortest.
std::string longUrl(Random& random, std::string start, const std::string& name, int shortest,
                    int longest, double queryPercent);

// folder with fewest to most levels of folders added below it.
std::string deepFolder(Random& random, std::string folder, int fewest, int most);

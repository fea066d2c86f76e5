// The text of gesso-cli --help: the commands and, from the models' own tables, the extensions.
#pragma once

#include <string>

std::string HelpText();

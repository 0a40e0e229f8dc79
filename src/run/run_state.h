#pragma once
// Everything one run carries from the command line to the closing summary.

#include <string>
#include <vector>

#include "platform/dos_lookup.h"
#include "platform/dos_search.h"
#include "run/open_pair.h"
#include "text/run_settings.h"

struct RunState {
  DirectoryListings listings;  // first, so that it outlasts the pair
  RunSettings settings;
  PipelineState pipeline;
  SearchRecord search;
  std::string FoundName;  // the bare name of the file the last search step found
  OpenPair pair;
  // One line for each name that matched nothing or was refused, for standard error
  // when no terminal shows the popups ("linesweep: no file matches NOPE.TXT").
  std::vector<std::string> MissedNames;
};

/*
 * Chains the opening screens and hands the confirmed name to the form's questions.
 */
#include "dialogue/run_dialogue.h"

#include "dialogue/file_entry.h"
#include "dialogue/introduction.h"
#include "dialogue/options_form.h"

bool runDialogue(Toolkit& tk, FileEntry& entry, RunSettings& settings) {
  showIntroduction(tk);
  // ESC here returns before the form runs, so `settings` stays untouched.
  if (!enterFileSpec(tk, entry)) return false;
  return runOptionsForm(tk, settings, entry.FileSpec);
}

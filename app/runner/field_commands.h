#pragma once

// Script commands that read and set registered fields and process-wide constants through the
// registry's field codecs, and check where an object is:
//   expect field PATH Type.field VALUE [±TOL]     set field PATH Type.field VALUE
//   expect constant NAME VALUE [±TOL]             set constant NAME VALUE
//   expect position PATH X Y Z [±TOL]
// VALUE is JSON as a scene file writes it ([1, 2, 3] in quotes when it holds spaces); a word
// that is not JSON is a string, so `OutBounce` and `sounds/click.wav` need no JSON quotes.
// Where a file gives {"ref": id}, a script gives the object's path; a reference is written, and
// compared, as the path of the object it names. TOL bounds the difference of each number.

namespace platform {

class ScriptCommands;

void add_field_commands(ScriptCommands& commands);

}  // namespace platform

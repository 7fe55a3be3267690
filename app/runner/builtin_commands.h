#pragma once

// The runner's own script commands:
//   scene NAME|INDEX            advance SECONDS            frames N
//   click PATH   press PATH   release PATH   slide PATH VALUE   toggle PATH on|off
//   stick PATH H V              scroll PATH UP [RIGHT]     key NAME   hold NAME   let NAME
//   call PATH TYPE OPERATION [ARG]        place PATH X Y Z [YAW]
//   set int|float|string KEY VALUE        delete KEY
//   expect log TEXT   expect no-log TEXT   expect int|float|string KEY VALUE   expect absent KEY
//   expect active PATH   expect inactive PATH   expect text PATH TEXT   expect scene NAME
//   expect timescale VALUE
//   dump prefs   dump tree [PATH]
//   expect field|set field|expect constant|set constant|expect position (field_commands.h)
// Controls are driven through the interfaces of controls.h, on every enabled component of the
// object that implements the one the command needs; driving a control on an inactive object is
// a failed expectation.

namespace platform {

class ScriptCommands;

void add_builtin_commands(ScriptCommands& commands);

}  // namespace platform

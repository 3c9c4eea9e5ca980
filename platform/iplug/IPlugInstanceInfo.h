// What a binding hands the plug-in constructor about the instance being made.
#pragma once

// Empty: none of our bindings passes anything through it; the constructor
// signature keeps it so a binding that needs to can add fields here.
struct IPlugInstanceInfo {};

// The demo drive: sample boot entries, programs that can be run, and a README.TXT, laid
// onto an installed drive through the same operations as the full-screen program's Add,
// Link and Select, so that nothing on it is a record written by hand.
#pragma once

#include <string>
#include <string_view>

// The bytes of HELLO.COM: a DOS program that prints one line through INT 21h and ends.
std::string HelloComBytes();

// Fills the installed home (the settings in force name it) with the demo: the supporting
// files, the entry pairs, their links, the programs, README.TXT, and the plain pair in force.
// False, with the reason in `error`, at the first step that fails.
bool BuildDemoDrive(std::string& error);

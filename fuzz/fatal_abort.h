#pragma once
// A document that ends the program is as much a fault as a crash: the fuzz
// targets abort on a fatal message, so that the input is kept.

void abort_on_fatal_messages();

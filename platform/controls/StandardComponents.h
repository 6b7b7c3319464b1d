#pragma once
// Makes the standard component classes known by name to description reading.
void RegisterStandardComponents();

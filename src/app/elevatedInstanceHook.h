#pragma once

class service;

// In the copy started elevated with "--tun-enabled": the first time the version gate lets the
// application be used, turn TUN mode on and resume the connection the unelevated copy left
// pending. Later openings of the gate do nothing; a gate that never opens resumes nothing.
void installElevatedInstanceHook(service *controller);

#pragma once
// hub-role-host's typed requests: with --typed-requests the service-manager role waits for a line
// on standard input, then sends the five typed requests of the service keeper's download example
// one after the other through the service keeper's launch entries (the two of its own command set
// to client type 11, the three of the downloader's to client type 12) and prints, for each,
// "typed <member>: " and the success answer's debug text, or "typed <member> error: " and the
// error. "feature-future-method" chooses the launch entry.

namespace hub_role_host {

// Runs the requests when the program input asks for them; the role's client is already started.
void run_typed_requests();

}  // namespace hub_role_host

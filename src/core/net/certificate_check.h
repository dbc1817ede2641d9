#pragma once
// Checks a certificate chain that another TLS client (the embedded browser) met, against the
// roots the program's own connections trust: the built-in list, the system store and ca_file.
#include <string>
#include <vector>

// `der_chain` is the peer's chain, leaf first, each certificate in DER. True when the chain
// leads to one of those roots and the leaf is valid for `host` (a name or an IP address).
bool chain_is_trusted(const std::vector<std::string>& der_chain, const std::string& host);

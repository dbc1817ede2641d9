#pragma once
// The certificate the service presents. Either generated at start (a fresh certificate
// authority and a leaf for the given names, signed by it), so a client trusts the service by
// adding that authority to its ca_file, or read from files.
#include <string>
#include <vector>

namespace service {

struct Tls_identity {
    std::string chain_pem; // leaf first
    std::string key_pem;
    std::string ca_pem;    // the authority to trust; empty for an identity read from files
};

// `names` are DNS names or IP addresses ("localhost", "127.0.0.1").
Tls_identity generate_identity(const std::vector<std::string>& names);

Tls_identity read_identity(const std::string& chain_file, const std::string& key_file);

}  // namespace service

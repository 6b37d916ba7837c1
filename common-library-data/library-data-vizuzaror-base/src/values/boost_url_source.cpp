// The compiled sources of Boost.URL, built into this library so that no shared Boost.URL library
// is linked into the deliverables.
#include <boost/url/src.hpp>

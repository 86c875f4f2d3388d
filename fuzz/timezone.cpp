// The start of the fuzz targets that read and write zip packages. The zip
// library turns every entry's date into local time, and the C library reads
// the time zone's file again for each conversion while TZ is unset (a stat
// of /etc/localtime each time). Naming that same file in TZ once, when the
// environment names no zone, keeps the dates as they were and lets the C
// library read the file once.

#include "timezone.h"

#include <cstdlib>
#include <ctime>

void nameTimeZoneOnce() {
  setenv("TZ", ":/etc/localtime", 0);
  tzset();
}

#pragma once
// For the fuzz targets that read and write zip packages, called from their
// LLVMFuzzerInitialize (see timezone.cpp).
void nameTimeZoneOnce();

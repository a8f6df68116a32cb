#pragma once
// Megabytes the program holds through operator new now (see HeapCount.cpp).
double cxxHeapMegabytes();

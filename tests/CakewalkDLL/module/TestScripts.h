#pragma once
// REGISTRY resources of the registrar test program (TestScripts.rc).
#define kUtf8BomScript 201
#define kUtf8Script 202
#define kUtf16Script 203
#define kInvalidUtf8Script 204
#define kMissingScript 299

// The engine stand-in: one header that brings in every public part of it.
#pragma once

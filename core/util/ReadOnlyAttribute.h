#pragma once
// Marks data-asset fields the editor shows read-only; it does nothing at run time.
struct ReadOnlyAttribute {};

// The header the planted model header reaches for; it exists, so only the direction is wrong.

/*
 * Holds the fixed table that pairs each product's display name with its code. The include is
 * needed: its extern declaration gives the const array external linkage, without which other files
 * could not link to it.
 */
#include "pages/ProductTypeTable.h"

// Change kProductTypeCount along with the rows: too many do not compile, while too few leave
// entries with null pointers at the end.
const ProductType ProductTypeTable[kProductTypeCount] = {
    {"Corvel Desktop Client, Standard", "CDC-STD"},
    {"Corvel Desktop Client, Professional", "CDC-PRO"},
    {"Corvel Mobile Companion", "CMC"},
    {"Corvel Server Gateway (single site)", "CSG-ONE"},
    {"Corvel Server Gateway (multi site)", "CSG-MULTI"},
    {"Nimbrel Archive Vault", "NAV"},
    {"Nimbrel Extended Archive Vault", "NXAV"},
    {"Nimbrel Mail Filter", "NMF"},
    {"Nimbrel Web Filter for Schools", "NWF-EDU"},
    {"Quillon Device Manager", "QDM"},
    {"Quillon Lite Device Manager", "QLDM"},
    {"Quillon Remote Assist", "QRA"},
    {"Tessary Backup for Workstations", "TBW"},
    {"Tessary Backup for File Servers", "TBFS"},
    {"Tessary Backup for Virtual Hosts", "TBVH"},
    {"Velmora Endpoint Shield, Home Office", "VES-HOME"},
    {"Velmora Endpoint Shield, Enterprise", "VES-ENT"},
    {"Velmora Evaluation Package (thirty days, one desktop)", "EV"},
};

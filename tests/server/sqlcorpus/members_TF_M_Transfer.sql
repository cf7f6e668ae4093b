-- receiver search with text
-- expect: query
 select M_id,M_Name,C_B_Name,M_Money from Member where (M_id like '%李%' or M_Name like '%李%' or M_Shorthand like '%李%') and C_B_Name<>'' and M_id<>'00012'
GO
-- receiver search, empty text
-- expect: query
 select M_id,M_Name,C_B_Name,M_Money from Member where (M_id like '%%' or M_Name like '%%' or M_Shorthand like '%%') and C_B_Name<>'' and M_id<>'00012'
GO

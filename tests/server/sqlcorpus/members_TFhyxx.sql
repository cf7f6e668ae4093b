-- member photo
-- expect: query
select M_Picture from Member where M_id='00012'
GO
-- sub-cards of the member
-- expect: query
select C_M_ID from Child_Member where M_ID='00012'
GO
-- introducer lookup, adding a member, no search text
-- expect: query
select M_id,M_Name,C_B_Name,C_D_Name,C_R_Name,M_Degree from Member
GO
-- introducer lookup, editing a member, no search text
-- expect: query
select M_id,M_Name,C_B_Name,C_D_Name,C_R_Name,M_Degree from Member where M_id<>'00012'
GO
-- introducer lookup, editing a member, search text with a quote
-- expect: query
select M_id,M_Name,C_B_Name,C_D_Name,C_R_Name,M_Degree from Member where (M_id like '%O''Br%' or M_Name like '%O''Br%' or M_Shorthand like '%O''Br%') and M_id<>'00012'
GO
-- identity number already used, adding
-- expect: query
select M_Credentials from Member where M_Credentials='330102199001011234'
GO
-- identity number already used by another member, editing
-- expect: query
select M_Credentials from Member where M_Credentials='330102199001011234' and M_id<>'00012'
GO
-- introducer's name
-- expect: query
select M_name from Member where M_Id='00003'
GO
